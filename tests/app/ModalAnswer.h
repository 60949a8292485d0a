// Answers the next modal dialog the code under test opens (a message box or a file dialog), from
// the event loop that dialog runs, and keeps what it showed.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

class ModalAnswer {
public:
    // answer runs once on the first modal dialog that appears within a few seconds.
    explicit ModalAnswer(std::function<void(QDialog*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && !done_) {
                done_ = true;
                timer_.stop();
                answer_(dialog);
            } else if (++ticks_ > 500) {
                timer_.stop();
            }
        });
        timer_.start();
    }

    // Clicks button on the message box and keeps its caption and text.
    static ModalAnswer MessageBox(QMessageBox::StandardButton button, QString* caption,
                                  QString* text) {
        return ModalAnswer([=](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box) {
                d->reject();
                return;
            }
            if (caption)
                *caption = box->windowTitle();
            if (text)
                *text = box->text();
            box->button(button)->click();
        });
    }

    bool answered() const { return done_; }

private:
    std::function<void(QDialog*)> answer_;
    QTimer timer_;
    bool done_ = false;
    int ticks_ = 0;
};
