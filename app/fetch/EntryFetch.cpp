// The download and the reasons it can fail, each said in the user's terms.
#include "app/fetch/EntryFetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <fstream>
#include <string>

#include "app/fetch/EntryFileCheck.h"
#include "app/fetch/GzipDecoder.h"

namespace {

// What the reply may hold that has not been written yet; past it Qt stops reading the socket,
// so a server faster than the disk fills neither memory nor a queue of signals.
constexpr qint64 kReadBufferBytes = qint64{1} << 20;
constexpr qint64 kWriteChunk = qint64{256} << 10;
// How often the limits are looked at.
constexpr int kWatchMs = 100;

int HttpStatus(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool IsUnreachable(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::UnknownNetworkError:
            return true;
        default:
            return false;
    }
}

// The bytes this process has read from files and sockets so far (Linux's /proc/self/io),
// -1 when it cannot be told. Qt reads an answer's header without showing any of it; this is
// how a header that never ends is told from a server that sends nothing.
qint64 ProcessBytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:")
            return value;
    }
    return -1;
}

QString Seconds(int ms) {
    const int seconds = (ms + 999) / 1000;
    return QString::number(seconds) + (seconds == 1 ? " second" : " seconds");
}

QString Duration(int ms) {
    if (ms >= 60000 && ms % 60000 == 0) {
        const int minutes = ms / 60000;
        return QString::number(minutes) + (minutes == 1 ? " minute" : " minutes");
    }
    return Seconds(ms);
}

QString Amount(qint64 bytes) {
    if (bytes >= (qint64{1} << 20) && bytes % (qint64{1} << 20) == 0)
        return QString::number(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QString::number(bytes >> 10) + " KiB";
    return QString::number(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

EntryFetch::EntryFetch(const QString& code, const QUrl& url, const QString& destination,
                       QObject* parent)
    : QObject(parent), code_(code.toUpper()), url_(url), current_(url), destination_(destination) {
    watch_.setInterval(kWatchMs);
    connect(&watch_, &QTimer::timeout, this, &EntryFetch::Watch);
}

EntryFetch::~EntryFetch() {
    Abort();
    file_.Discard();
}

QString EntryFetch::Host() const {
    return current_.host().isEmpty() ? current_.toString() : current_.host();
}

QString EntryFetch::WithArticle() const {
    const bool vowel = !noun_.isEmpty() && QStringLiteral("aeiou").contains(noun_[0]);
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + noun_;
}

void EntryFetch::Start() {
    const QString folder = QFileInfo(destination_).absolutePath();
    if (!QDir().mkpath(folder)) {
        Fail(QStringLiteral("Cannot fetch %1: the cache folder %2 cannot be made.")
                 .arg(code_, folder));
        return;
    }
    std::string why;
    if (!file_.Open(QFile::encodeName(destination_).toStdString(), &why)) {
        Fail(QStringLiteral("Cannot fetch %1: the cache folder %2 cannot be written (%3).")
                 .arg(code_, folder, QString::fromLocal8Bit(why)));
        return;
    }
    QNetworkRequest request(url_);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tessaline"));
    // The file as the server keeps it: Qt would otherwise ask for a compressed transfer and
    // unpack it, so the cache would not hold the bytes served and the announced length would
    // count other bytes than those received.
    request.setRawHeader("Accept-Encoding", "identity");
    // Qt refuses a hop to another scheme or from https to http itself; each hop it takes is
    // looked at too (Redirected), and a refused one is named.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    clock_.start();
    headerReadStart_ = ProcessBytesRead();
    reply_ = network_.get(request);
    reply_->setReadBufferSize(kReadBufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &EntryFetch::HeaderArrived);
    connect(reply_, &QNetworkReply::redirected, this, &EntryFetch::Redirected);
    connect(reply_, &QNetworkReply::readyRead, this, &EntryFetch::ReadArrived);
    connect(reply_, &QNetworkReply::finished, this, &EntryFetch::ReplyFinished);
    watch_.start();
}

void EntryFetch::Cancel() {
    if (outcome_ != Outcome::kRunning || !reply_)
        return;
    Abort();
    file_.Discard();
    Finish(Outcome::kCancelled);
}

void EntryFetch::HeaderArrived() {
    if (!reply_)
        return;
    const int status = HttpStatus(reply_);
    if (status >= 300 && status <= 399)
        return;  // a hop: its own header does not count
    headerArrived_ = true;
    windowStartMs_ = lastArrivalMs_ = clock_.elapsed();
    windowStartBytes_ = received_;
    if (status < 200 || status > 299)
        return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    announced_ = length.isValid() ? length.toLongLong() : -1;
    if (announced_ > limits_.maxBytes) {
        Fail(QStringLiteral("Fetching %1 from %2 stopped: the server announced %3 MB; that is not "
                            "%4 (more than %5). Nothing was kept.")
                 .arg(code_, Host(), QString::number(announced_ >> 20), WithArticle(),
                      Amount(limits_.maxBytes)));
        return;
    }
    const QByteArray encoding = reply_->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip") {
        decoder_ = std::make_unique<GzipDecoder>();
    } else if (!encoding.isEmpty() && encoding != "identity") {
        Fail(QStringLiteral("Cannot fetch %1: the server at %2 sent it packed as \"%3\", which "
                            "this program cannot unpack; nothing was kept.")
                 .arg(code_, Host(), QString::fromLatin1(encoding)));
    }
}

QString EntryFetch::RedirectRefusal(const QUrl& to) const {
    const QString scheme = to.scheme().toLower();
    QString why;
    if (to.isEmpty() || !to.isValid())
        why = QStringLiteral("it names no address");
    else if (scheme != "http" && scheme != "https")
        why = QStringLiteral("only http and https addresses are followed");
    else if (to.host().isEmpty())
        why = QStringLiteral("it names no server");
    else if (current_.scheme().toLower() == "https" && scheme == "http")
        why = QStringLiteral("it would leave the secure connection");
    else
        why = QStringLiteral("it could not be followed");
    return QStringLiteral(
               "Cannot fetch %1: the server at %2 redirected the download to %3, which was "
               "refused: %4. Nothing was kept.")
        .arg(code_, Host(), to.isEmpty() ? QStringLiteral("nowhere") : to.toString(), why);
}

void EntryFetch::Redirected(const QUrl& to) {
    if (!reply_)
        return;
    const QString scheme = to.scheme().toLower();
    const bool safe = to.isValid() && (scheme == "http" || scheme == "https") &&
                      !to.host().isEmpty() &&
                      !(current_.scheme().toLower() == "https" && scheme == "http");
    if (!safe) {
        Fail(RedirectRefusal(to));
        return;
    }
    current_ = to;
    headerArrived_ = false;
    headerReadStart_ = ProcessBytesRead();
    lastArrivalMs_ = clock_.elapsed();
}

bool EntryFetch::Keep(const char* bytes, qint64 n) {
    received_ += n;
    const QString tooMuch =
        QStringLiteral(
            "Fetching %1 from %2 stopped: the server sent more than %3; that is not "
            "%4. Nothing was kept.")
            .arg(code_, Host(), Amount(limits_.maxBytes), WithArticle());
    if (received_ > limits_.maxBytes) {
        Fail(tooMuch);
        return false;
    }
    std::string why;
    bool full = false;
    const auto write = [&](const char* piece, size_t m) {
        if (static_cast<qint64>(file_.Written() + m) > limits_.maxBytes) {
            full = true;
            return false;
        }
        return file_.Write(piece, m, &why);
    };
    const bool wrote = decoder_ ? decoder_->Feed(bytes, static_cast<size_t>(n), write, &why)
                                : write(bytes, static_cast<size_t>(n));
    if (wrote)
        return true;
    if (full)
        Fail(tooMuch);
    else if (decoder_ && file_.IsOpen() && why.rfind("its gzip", 0) == 0)
        Fail(QStringLiteral("Cannot fetch %1: the answer from %2 cannot be unpacked: %3. "
                            "Nothing was kept.")
                 .arg(code_, Host(), QString::fromStdString(why)));
    else
        Fail(QStringLiteral("Cannot fetch %1: writing the cache file %2 failed (%3).")
                 .arg(code_, destination_, QString::fromLocal8Bit(why)));
    return false;
}

void EntryFetch::ReadArrived() {
    if (!reply_)
        return;
    const int status = HttpStatus(reply_);
    const bool entry = status >= 200 && status <= 299;
    QByteArray bytes;
    bool any = false;
    while (reply_ && !(bytes = reply_->read(kWriteChunk)).isEmpty()) {
        any = true;
        if (!entry) {
            // An error page (404 and the like) is not the entry: it is never written.
            received_ += bytes.size();
            continue;
        }
        if (!Keep(bytes.constData(), bytes.size()))
            return;
    }
    if (!any || !reply_)
        return;
    lastArrivalMs_ = clock_.elapsed();
    // Reported here rather than through the reply's own progress signal, which holds back its
    // first report for a while: a download that stops early would show none.
    if (entry)
        emit Progress(received_, announced_);
}

void EntryFetch::Watch() {
    if (outcome_ != Outcome::kRunning || !reply_)
        return;
    const qint64 now = clock_.elapsed();
    if (now >= limits_.totalMs) {
        Fail(QStringLiteral("Fetching %1 from %2 stopped: it took longer than %3, the longest a "
                            "download may take; nothing was kept.")
                 .arg(code_, Host(), Duration(limits_.totalMs)));
        return;
    }
    if (!headerArrived_) {
        // Qt shows nothing of a header until it has ended; what the process has read since the
        // request went out tells a header without end from a silent server.
        // The window system's events count too, a few kilobytes a second at most: a quarter of
        // the limit is a header on its way.
        const qint64 read = ProcessBytesRead();
        const qint64 grown = read >= 0 && headerReadStart_ >= 0 ? read - headerReadStart_ : 0;
        const bool reading = grown > limits_.maxHeaderBytes / 4;
        if (grown > limits_.maxHeaderBytes) {
            Fail(QStringLiteral("Fetching %1 from %2 stopped: the header of the server's answer "
                                "is too long (more than %3; a header takes a few hundred "
                                "bytes). Nothing was kept.")
                     .arg(code_, Host(), Amount(limits_.maxHeaderBytes)));
            return;
        }
        if (now - lastArrivalMs_ >= limits_.stallMs) {
            Fail(reading ? QStringLiteral("Fetching %1 from %2 stopped: the header of the "
                                          "server's answer did not end within %3; nothing was "
                                          "kept.")
                               .arg(code_, Host(), Seconds(limits_.stallMs))
                         : QStringLiteral("Fetching %1 from %2 stopped: nothing arrived for %3; "
                                          "nothing was kept.")
                               .arg(code_, Host(), Seconds(limits_.stallMs)));
        }
        return;
    }
    if (now - lastArrivalMs_ >= limits_.stallMs) {
        Fail(QStringLiteral("Fetching %1 from %2 stopped: nothing arrived for %3; nothing was "
                            "kept.")
                 .arg(code_, Host(), Seconds(limits_.stallMs)));
        return;
    }
    if (now - windowStartMs_ >= limits_.slowWindowMs) {
        if (received_ - windowStartBytes_ < limits_.slowBytes) {
            Fail(QStringLiteral("Fetching %1 from %2 stopped: less than %3 arrived in %4, too "
                                "slow to finish; nothing was kept.")
                     .arg(code_, Host(), Amount(limits_.slowBytes), Seconds(limits_.slowWindowMs)));
            return;
        }
        windowStartMs_ = now;
        windowStartBytes_ = received_;
    }
}

void EntryFetch::ReplyFinished() {
    if (!reply_)
        return;
    if (reply_->error() == QNetworkReply::NoError)
        ReadArrived();
    if (!reply_)
        return;  // a write failure or a limit has ended it already
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    watch_.stop();
    const int status = HttpStatus(reply);
    if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        Fail(QStringLiteral("Cannot fetch %1: the server at %2 redirected the download more than "
                            "%3 times, in a loop; nothing was kept.")
                 .arg(code_, Host(), QString::number(kMaxRedirects)));
        return;
    }
    if (status >= 300 && status <= 399) {
        const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
        const QUrl to = location.isRelative() ? current_.resolved(location) : location;
        // A hop that was taken but led nowhere, or one that Qt would not take (another
        // scheme) or that names nowhere.
        Fail(to == current_ && reply->error() != QNetworkReply::NoError ? NetworkFailure(*reply)
                                                                        : RedirectRefusal(to));
        return;
    }
    if (status == 404 || status == 410) {
        Fail(QStringLiteral("There is no %1 %2 at %3 (HTTP %4 for %5).")
                 .arg(noun_, code_, Host(), QString::number(status), current_.toString()));
        return;
    }
    if (status != 0 && (status < 200 || status > 299)) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        const QString answer =
            reason.isEmpty() ? QString::number(status) : QString::number(status) + " " + reason;
        Fail(QStringLiteral("Fetching %1 from %2 failed: the server answered HTTP %3.")
                 .arg(code_, Host(), answer));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        Fail(NetworkFailure(*reply));
        return;
    }
    // A connection that closes early without an error still falls short of the announced size.
    if (announced_ >= 0 && announced_ != received_) {
        Fail(QStringLiteral("The download of %1 from %2 broke off after %3 of %4 bytes; "
                            "nothing was kept.")
                 .arg(code_, Host(), QString::number(received_), QString::number(announced_)));
        return;
    }
    if (received_ == 0) {
        Fail(QStringLiteral("Fetching %1 from %2 failed: the server sent an empty file.")
                 .arg(code_, Host()));
        return;
    }
    if (decoder_ && !decoder_->Complete()) {
        Fail(QStringLiteral("The download of %1 from %2 broke off after %3 bytes: its gzip "
                            "encoding ends early; nothing was kept.")
                 .arg(code_, Host(), QString::number(received_)));
        return;
    }
    Conclude();
}

// The whole answer is in the temporary file: it becomes the cache file only as an entry.
void EntryFetch::Conclude() {
    std::string why;
    if (!file_.Close(&why)) {
        Fail(QStringLiteral("Cannot fetch %1: writing the cache file %2 failed (%3).")
                 .arg(code_, destination_, QString::fromLocal8Bit(why)));
        return;
    }
    const EntryFileCheck check = CheckEntryFile(file_.TemporaryPath());
    switch (check.verdict) {
        case EntryFileCheck::Verdict::kEntry:
            break;
        case EntryFileCheck::Verdict::kWebPage:
            Fail(QStringLiteral("Cannot fetch %1: the server at %2 sent a web page, not the %3 "
                                "(a sign-in page?); nothing was kept.")
                     .arg(code_, Host(), noun_));
            return;
        case EntryFileCheck::Verdict::kEmpty:
            Fail(QStringLiteral("Fetching %1 from %2 failed: the server sent an empty file.")
                     .arg(code_, Host()));
            return;
        case EntryFileCheck::Verdict::kNotStructure:
            Fail(QStringLiteral("Cannot fetch %1: the server at %2 sent a file that is not a "
                                "structure file (it begins %3); nothing was kept.")
                     .arg(code_, Host(), QString::fromStdString(check.reason)));
            return;
        case EntryFileCheck::Verdict::kUnreadable:
            Fail(QStringLiteral("The download of %1 from %2 is not whole: %3; nothing was kept.")
                     .arg(code_, Host(), QString::fromLocal8Bit(check.reason)));
            return;
    }
    // Plain text shows no end of its own: only the announced length (or a transfer encoding
    // with its own check) tells that all of it came.
    if (!check.packed && announced_ < 0 && !decoder_) {
        Fail(QStringLiteral("Cannot fetch %1: the server at %2 did not say how long the file is, "
                            "and an uncompressed file cannot show that it arrived whole; nothing "
                            "was kept. A compressed address (.gz) can be checked.")
                 .arg(code_, Host()));
        return;
    }
    if (!file_.Commit(&why)) {
        Fail(QStringLiteral("Cannot fetch %1: the cache file %2 cannot be written (%3).")
                 .arg(code_, destination_, QString::fromLocal8Bit(why)));
        return;
    }
    Finish(Outcome::kDone);
}

// The text for a failure of the connection itself.
QString EntryFetch::NetworkFailure(const QNetworkReply& reply) const {
    const QString qt = reply.errorString();
    const QNetworkReply::NetworkError error = reply.error();
    const QString hop =
        current_ == url_
            ? QString()
            : QStringLiteral(" (the download was redirected there from %1)").arg(url_.toString());
    if (IsUnreachable(error))
        return QStringLiteral(
                   "Cannot reach %1 to fetch %2 (%3)%4. Check the network connection; "
                   "entries fetched before open from the cache without it.")
            .arg(Host(), code_, qt, hop);
    if (error == QNetworkReply::SslHandshakeFailedError)
        return QStringLiteral("The secure connection to %1 failed (%2)%3; %4 was not fetched.")
            .arg(Host(), qt, hop, code_);
    if (received_ > 0 || error == QNetworkReply::RemoteHostClosedError)
        return QStringLiteral(
                   "The download of %1 from %2 broke off after %3 bytes (%4); "
                   "nothing was kept.")
            .arg(code_, Host(), QString::number(received_), qt);
    return QStringLiteral("Fetching %1 from %2 failed: %3%4.").arg(code_, Host(), qt, hop);
}

void EntryFetch::Abort() {
    watch_.stop();
    if (!reply_)
        return;
    // The reply is let go here rather than waited for: an abort from within one of its own
    // signals does not always report its end.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void EntryFetch::Fail(const QString& text) {
    if (outcome_ != Outcome::kRunning)
        return;
    Abort();
    file_.Discard();
    error_ = text;
    Finish(Outcome::kFailed);
}

void EntryFetch::Finish(Outcome outcome) {
    outcome_ = outcome;
    // Finished always comes from the event loop, never from within Start or Cancel.
    QTimer::singleShot(0, this, &EntryFetch::Finished);
}
