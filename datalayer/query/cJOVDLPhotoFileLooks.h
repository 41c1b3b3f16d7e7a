#pragma once

// Whether a chosen photo's file is there to be read, looked at off the main thread before the image
// thread reads it: a photo on a mount that does not answer (a share whose server went away, a
// stopped FUSE program) holds only its own look, never the window, nor the image thread.
//
// Each look is a watched look (claFileLook.h) at the photo's folder. Only the latest look counts:
// a photo chosen meanwhile drops the answer of the one before. A photo chosen in a folder whose
// look is still out waits for that look (then gets its own) instead of hanging a further thread
// beside it; one in a folder that does not answer is told so at once, and gets its own look once
// the folder answers again. A look that outlasts the bound is told once for the photo chosen then;
// its late answer still serves the photo chosen then, if it still is.
//
// Thread contract: main thread only; the answers come through the main thread's queue.

#include "claFileLook.h"

#include <QString>

#include <functional>
#include <memory>

class TJOVDLPhotoFileLooks
{
public:
    static constexpr int kAnswerBoundMs = TFileLooks::kAnswerBoundMs;
    static constexpr int kQuickAnswerMs = TFileLooks::kQuickAnswerMs;

    // AInline: each look runs at once on the calling thread (for tests that step the loaders).
    explicit TJOVDLPhotoFileLooks(bool AInline);
    // Answers still on their way are dropped; looks that hang are left to themselves.
    ~TJOVDLPhotoFileLooks();
    TJOVDLPhotoFileLooks(const TJOVDLPhotoFileLooks &) = delete;
    TJOVDLPhotoFileLooks &operator=(const TJOVDLPhotoFileLooks &) = delete;

    // Looks at AFileName. AThen gets the reason it cannot be read as a photo file (gone, or
    // something else stands in its place; empty when it is a file), ANoAnswer the text the photo
    // shows when no answer came within the bound, or no thread could be made for the look; each
    // only while this is still the latest look.
    void Look(const QString &AFileName, std::function<void(const QString &AWhy)> AThen,
              std::function<void(const QString &AText)> ANoAnswer);
    // A request that needs no look: whatever is still on its way goes nowhere.
    void Drop();

    // What the photo's error state says while its mount does not answer.
    static QString NotAnsweringText();
    // The look itself (any thread): why the file cannot be read as a photo file (gone, out of
    // reach, something else in its place, or empty), empty when it can.
    static QString WhyNot(const QString &AFileName);

    // For tests: looks wait until the test runs them (TFileLooks::RunCycle on Looks()); a bound of
    // 0 or less makes a look that has not answered at once overdue at once.
    void SetStepped();
    void SetAnswerBoundMs(int AMs) { FAnswerBoundMs = AMs; }
    TFileLooks *Looks() const { return FLooks.get(); }

private:
    std::unique_ptr<TFileLooks> FLooks;
    int FAnswerBoundMs = kAnswerBoundMs;
};
