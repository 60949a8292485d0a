// A static text drawn like a hyperlink: Arial 11 pixels, underlined, pure blue, centred at the
// top of its rectangle, with a pointing hand over it. What a click opens is the subclass's.
#pragma once

#include <QWidget>

class CHyperlinkStatic : public QWidget {
    Q_OBJECT
public:
    CHyperlinkStatic(const QString& text, QWidget* parent);

    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    virtual void OnClick() = 0;

private:
    QString text_;
};
