// The download and the reasons it can fail, each said in the user's terms.
#include "app/fetch/EntryFetch.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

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

}  // namespace

EntryFetch::EntryFetch(const QString& code, const QUrl& url, const QString& destination,
                       QObject* parent)
    : QObject(parent), code_(code.toUpper()), url_(url), file_(destination) {}

EntryFetch::~EntryFetch() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    Discard();
}

QString EntryFetch::Host() const {
    return url_.host().isEmpty() ? url_.toString() : url_.host();
}

void EntryFetch::Start() {
    const QString folder = QFileInfo(file_.fileName()).absolutePath();
    if (!QDir().mkpath(folder)) {
        Fail(QStringLiteral("Cannot fetch %1: the cache folder %2 cannot be made.")
                 .arg(code_, folder));
        return;
    }
    if (!file_.open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("Cannot fetch %1: the cache folder %2 cannot be written (%3).")
                 .arg(code_, folder, file_.errorString()));
        return;
    }
    QNetworkRequest request(url_);
    request.setTransferTimeout(stallMs_);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tessaline"));
    // The file as the server keeps it: Qt would otherwise ask for a compressed transfer and
    // unpack it, so the cache would not hold the bytes served and the announced length would
    // count other bytes than those received.
    request.setRawHeader("Accept-Encoding", "identity");
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &EntryFetch::ReadArrived);
    connect(reply_, &QNetworkReply::finished, this, &EntryFetch::ReplyFinished);
}

void EntryFetch::Cancel() {
    if (outcome_ != Outcome::kRunning || !reply_)
        return;
    // The reply is let go here rather than waited for: an abort from within one of its own
    // signals does not always report its end.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    Discard();
    Finish(Outcome::kCancelled);
}

void EntryFetch::ReadArrived() {
    // An error page (404 and the like) is not the entry: it is never written.
    const int status = HttpStatus(reply_);
    if (status < 200 || status > 299) {
        reply_->readAll();
        return;
    }
    const QByteArray bytes = reply_->readAll();
    received_ += bytes.size();
    if (file_.write(bytes) != bytes.size()) {
        const QString why = file_.errorString();
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
        Fail(QStringLiteral("Cannot fetch %1: writing the cache file %2 failed (%3).")
                 .arg(code_, file_.fileName(), why));
        return;
    }
    // Reported here rather than through the reply's own progress signal, which holds back its
    // first report for a while: a download that stops early would show none.
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!bytes.isEmpty())
        emit Progress(received_, length.isValid() ? length.toLongLong() : -1);
}

void EntryFetch::ReplyFinished() {
    if (reply_->error() == QNetworkReply::NoError)
        ReadArrived();
    if (!reply_)
        return;  // a write failure has ended it already
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    const int status = HttpStatus(reply);
    if (status == 404 || status == 410) {
        Fail(QStringLiteral("There is no entry %1 at %2 (HTTP %3 for %4).")
                 .arg(code_, Host(), QString::number(status), url_.toString()));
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
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != received_) {
        Fail(QStringLiteral("The download of %1 from %2 broke off after %3 of %4 bytes; "
                            "nothing was kept.")
                 .arg(code_, Host(), QString::number(received_),
                      QString::number(length.toLongLong())));
        return;
    }
    if (received_ == 0) {
        Fail(QStringLiteral("Fetching %1 from %2 failed: the server sent an empty file.")
                 .arg(code_, Host()));
        return;
    }
    if (!file_.commit()) {
        Fail(QStringLiteral("Cannot fetch %1: the cache file %2 cannot be written (%3).")
                 .arg(code_, file_.fileName(), file_.errorString()));
        return;
    }
    Finish(Outcome::kDone);
}

// The text for a failure of the connection itself.
QString EntryFetch::NetworkFailure(const QNetworkReply& reply) const {
    const QString qt = reply.errorString();
    const QNetworkReply::NetworkError error = reply.error();
    if (IsUnreachable(error))
        return QStringLiteral(
                   "Cannot reach %1 to fetch %2 (%3). Check the network connection; "
                   "entries fetched before open from the cache without it.")
            .arg(Host(), code_, qt);
    if (error == QNetworkReply::OperationCanceledError)
        return QStringLiteral(
                   "Fetching %1 from %2 stopped: nothing arrived for %3 seconds; "
                   "nothing was kept.")
            .arg(code_, Host(), QString::number((stallMs_ + 999) / 1000));
    if (error == QNetworkReply::SslHandshakeFailedError)
        return QStringLiteral("The secure connection to %1 failed (%2); %3 was not fetched.")
            .arg(Host(), qt, code_);
    if (received_ > 0 || error == QNetworkReply::RemoteHostClosedError)
        return QStringLiteral(
                   "The download of %1 from %2 broke off after %3 bytes (%4); "
                   "nothing was kept.")
            .arg(code_, Host(), QString::number(received_), qt);
    return QStringLiteral("Fetching %1 from %2 failed: %3.").arg(code_, Host(), qt);
}

void EntryFetch::Discard() {
    if (file_.isOpen()) {
        // The temporary file goes; the cache file was never made.
        file_.cancelWriting();
        file_.commit();
    }
}

void EntryFetch::Fail(const QString& text) {
    Discard();
    error_ = text;
    Finish(Outcome::kFailed);
}

void EntryFetch::Finish(Outcome outcome) {
    outcome_ = outcome;
    // Finished always comes from the event loop, never from within Start or Cancel.
    QTimer::singleShot(0, this, &EntryFetch::Finished);
}
