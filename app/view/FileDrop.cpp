// The drag-and-drop of files onto the program's windows.
#include "app/view/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    }
    return QString();
}

FileDropFilter::FileDropFilter(std::function<void(const QString&)> onDrop, QObject* parent)
    : QObject(parent), onDrop_(std::move(onDrop)) {}

void FileDropFilter::Watch(QObject* target) {
    if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DragLeave)
        dragged_.clear();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    QString file = DroppedFile(drop->mimeData());
    if (type == QEvent::DragEnter)
        dragged_ = file;
    // Over X the drop's own copy of the data can come empty where the same drag named its file
    // while it moved (a drop timed before the source's selection): the file seen then counts.
    if (type == QEvent::Drop && file.isEmpty())
        file = dragged_;
    if (file.isEmpty()) {
        // Text and addresses are left to the control itself (a field takes dropped text).
        return QObject::eventFilter(watched, event);
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        dragged_.clear();
        if (onDrop_)
            onDrop_(file);
    }
    return true;
}
