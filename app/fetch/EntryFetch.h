// One download of an entry into its cache file over HTTP(S), with Qt Network. The bytes go to a
// temporary file beside the cache file, which takes its name only once the whole answer has
// arrived: a download cut short, refused, timed out or cancelled leaves nothing in the cache.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QUrl>

class QNetworkReply;

class EntryFetch : public QObject {
    Q_OBJECT
public:
    enum class Outcome { kRunning, kDone, kCancelled, kFailed };
    // A download that receives nothing for this long gives up.
    static constexpr int kDefaultStallMs = 30000;

    // code names the entry in messages; destination is the cache file.
    EntryFetch(const QString& code, const QUrl& url, const QString& destination,
               QObject* parent = nullptr);
    ~EntryFetch() override;

    void SetStallTimeout(int milliseconds) { stallMs_ = milliseconds; }
    // Starts the download; Finished follows, at once when the cache file cannot be written.
    void Start();
    // Stops a running download; Finished follows with kCancelled.
    void Cancel();

    Outcome Result() const { return outcome_; }
    // Why it failed, for the user: what was asked, of whom, and what went wrong.
    QString ErrorText() const { return error_; }
    QString Code() const { return code_; }
    QUrl Url() const { return url_; }

signals:
    // Bytes received so far and the whole size, -1 while the size is unknown.
    void Progress(qint64 received, qint64 total);
    void Finished();

private:
    void ReadArrived();
    void ReplyFinished();
    void Fail(const QString& text);
    void Discard();
    void Finish(Outcome outcome);
    QString NetworkFailure(const QNetworkReply& reply) const;
    QString Host() const;

    QString code_;
    QUrl url_;
    QNetworkAccessManager network_;
    QNetworkReply* reply_ = nullptr;
    QSaveFile file_;
    int stallMs_ = kDefaultStallMs;
    qint64 received_ = 0;
    Outcome outcome_ = Outcome::kRunning;
    QString error_;
};
