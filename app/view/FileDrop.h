// Files dragged from a file manager onto a window: the launcher takes them into its file field,
// the view's window ends its run and starts one on them.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;

// The first local file the dragged data names, "" when it names none.
QString DroppedFile(const QMimeData* data);

class FileDropFilter : public QObject {
public:
    FileDropFilter(std::function<void(const QString&)> onDrop, QObject* parent);

    // Accepts drags of files on target, a widget or a window; a widget is made to take drops.
    void Watch(QObject* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> onDrop_;
    QString dragged_;  // the file the drag under way named when it entered
};
