#include "claFileDialogs.h"

#include "claDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

TOpenDialog::TOpenDialog(QObject *AOwner) : QObject(AOwner) {}

TOpenDialog::~TOpenDialog() = default;

QString TOpenDialog::QtFilter(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << (p.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : p.trimmed());
        // Brackets in the description would end Qt's pattern list early.
        QString description = parts.at(i);
        description.replace(QLatin1Char('('), QLatin1Char('['))
            .replace(QLatin1Char(')'), QLatin1Char(']'));
        entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString TOpenDialog::WithDefaultExt(const QString &Path, const QString &DefaultExt)
{
    if (Path.isEmpty() || DefaultExt.isEmpty() || !QFileInfo(Path).suffix().isEmpty())
        return Path;
    QString ext = DefaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return Path + QLatin1Char('.') + ext;
}

bool TOpenDialog::Execute(QWidget *Owner)
{
    QString start = FFileName;
    if (!FInitialDir.isEmpty() && (start.isEmpty() || QFileInfo(start).isRelative()))
        start = QDir(FInitialDir).filePath(start);
    QString chosen;
    TDialogRequest request;
    request.Kind = IsSave() ? QStringLiteral("TSaveDialog") : QStringLiteral("TOpenDialog");
    request.Caption = FTitle;
    request.Path = start;
    request.Filter = FFilter;
    request.DefaultExt = FDefaultExt;
    request.Buttons = mbOK | mbCancel;
    request.Choose = [&chosen](const QString &path) { chosen = path; };
    const int result = TDialogs::ShowModal(request, [&] {
        QFileDialog dialog(Owner, FTitle, start);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(IsSave() || !(FOptions & ofFileMustExist) ? QFileDialog::AnyFile
                                                                     : QFileDialog::ExistingFile);
        if (IsSave() && !(FOptions & ofOverwritePrompt))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QString filter = QtFilter(FFilter);
        if (!filter.isEmpty()) {
            const QStringList filters = filter.split(QStringLiteral(";;"));
            dialog.setNameFilters(filters);
            const int index = FFilterIndex - 1;
            if (index >= 0 && index < filters.size())
                dialog.selectNameFilter(filters.at(index));
        }
        if (!FDefaultExt.isEmpty())
            dialog.setDefaultSuffix(FDefaultExt);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return int(mrCancel);
        chosen = dialog.selectedFiles().constFirst();
        return int(mrOk);
    });
    if (result != mrOk || chosen.isEmpty())
        return false;
    FFileName = WithDefaultExt(chosen, FDefaultExt);
    return true;
}

bool SelectDirectory(const QString &Caption, QString &Directory, QWidget *Owner)
{
    QString chosen;
    TDialogRequest request;
    request.Kind = QStringLiteral("TFolderDialog");
    request.Caption = Caption;
    request.Path = Directory;
    request.Buttons = mbOK | mbCancel;
    request.Choose = [&chosen](const QString &path) { chosen = path; };
    const int result = TDialogs::ShowModal(request, [&] {
        QFileDialog dialog(Owner, Caption, Directory);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return int(mrCancel);
        chosen = dialog.selectedFiles().constFirst();
        return int(mrOk);
    });
    if (result != mrOk || chosen.isEmpty())
        return false;
    Directory = chosen;
    return true;
}
