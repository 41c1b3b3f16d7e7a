#pragma once

// Test helper: answers the next modal window from inside its own modal loop.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "testenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace modaltest {

// Waits (bounded) for a modal window to become active and hands it to `answer`, which inspects and
// closes it. A window that is still open afterwards is rejected, and when no window opens in time
// every visible dialog is rejected, so that a failing test never hangs in a modal loop.
inline void AnswerNextModal(std::function<void(QWidget *window)> answer, int timeoutMs = 5000)
{
    testenv::ExpectModalWindow();
    auto *timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, timeoutMs] {
        QWidget *window = QApplication::activeModalWidget();
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> alive = window;
            answer(window);
            if (auto *dialog = qobject_cast<QDialog *>(alive.data()); dialog && dialog->isVisible())
                dialog->reject();
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened within " << timeoutMs << " ms";
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                    dialog->reject();
        }
    });
    timer->start();
}

} // namespace modaltest
