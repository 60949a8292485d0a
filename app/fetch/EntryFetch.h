// One download of an entry into its cache file over HTTP(S), with Qt Network. The bytes stream
// to a temporary file in the cache folder (memory stays flat however large the answer), which
// takes the cache file's name only once the whole answer has arrived and was found to be an
// entry: a download cut short, refused, timed out, cancelled, or a page that is not the entry
// leaves nothing in the cache.
#pragma once

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/fetch/CacheFileWriter.h"
#include "app/fetch/FetchLimits.h"

class GzipDecoder;
class QNetworkReply;

class EntryFetch : public QObject {
    Q_OBJECT
public:
    enum class Outcome { kRunning, kDone, kCancelled, kFailed };
    // Redirects followed before the download is taken for a loop.
    static constexpr int kMaxRedirects = 10;

    // code names the entry in messages; destination is the cache file.
    EntryFetch(const QString& code, const QUrl& url, const QString& destination,
               QObject* parent = nullptr);
    ~EntryFetch() override;

    void SetLimits(const FetchLimits& limits) { limits_ = limits; }
    // What messages call the file ("entry", the default, or "predicted model").
    void SetNoun(const QString& noun) { noun_ = noun; }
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
    void HeaderArrived();
    void Redirected(const QUrl& to);
    void ReadArrived();
    void ReplyFinished();
    void Watch();
    bool Keep(const char* bytes, qint64 n);
    void Conclude();
    void Fail(const QString& text);
    void Abort();
    void Finish(Outcome outcome);
    QString NetworkFailure(const QNetworkReply& reply) const;
    QString RedirectRefusal(const QUrl& to) const;
    QString Host() const;
    // "an entry", "a predicted model".
    QString WithArticle() const;

    QString code_;
    QString noun_ = QStringLiteral("entry");
    QUrl url_;
    QUrl current_;  // where the answer comes from, after redirects
    QString destination_;
    QNetworkAccessManager network_;
    QNetworkReply* reply_ = nullptr;
    CacheFileWriter file_;
    std::unique_ptr<GzipDecoder> decoder_;  // for a "Content-Encoding: gzip" answer
    FetchLimits limits_;
    QTimer watch_;
    QElapsedTimer clock_;
    qint64 lastArrivalMs_ = 0;
    qint64 windowStartMs_ = 0;
    qint64 windowStartBytes_ = 0;
    qint64 headerReadStart_ = -1;  // the process's bytes read when the request went out
    bool headerArrived_ = false;
    qint64 announced_ = -1;  // Content-Length, -1 when not said
    qint64 received_ = 0;    // as sent, before any transfer encoding is undone
    Outcome outcome_ = Outcome::kRunning;
    QString error_;
};
