// How a fetch is shown to its user while it runs: the launcher's progress dialog with Cancel,
// or the command line's quiet wait. The fetch itself (where from, the cache, what is kept) is
// one path for both (EntryFile.h).
#pragma once

#include <QString>

class EntryFetch;

class FetchFrontEnd {
public:
    virtual ~FetchFrontEnd() = default;
    // Starts fetch and returns once it has finished.
    virtual void Follow(EntryFetch& fetch) = 0;
    // A line the user is told on the way (a cache file that was set aside).
    virtual void Note(const QString& text) = 0;
};

// The command line's: its own event loop waits for the download (a QCoreApplication must
// exist); notes go to stderr.
class QuietFetchWait : public FetchFrontEnd {
public:
    void Follow(EntryFetch& fetch) override;
    void Note(const QString& text) override;
};
