// Painting and clicks of the link texts.
#include "app/launcher/HyperlinkStatic.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Measuring and painting share this font, so the size hint fits the drawn text. Its pixel size
// does not follow the dialog's font.
QFont LinkFont() {
    QFont font("Arial");
    font.setPixelSize(11);
    font.setUnderline(true);
    return font;
}

}  // namespace

CHyperlinkStatic::CHyperlinkStatic(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text) {
    setCursor(Qt::PointingHandCursor);
    // The text is painted by hand, so assistive tools learn it from here; the tooltip shows it
    // whole when the rectangle cuts it.
    setAccessibleName(text);
    setToolTip(text);
}

QSize CHyperlinkStatic::sizeHint() const {
    const QFontMetrics metrics(LinkFont());
    return QSize(metrics.horizontalAdvance(text_), metrics.height());
}

void CHyperlinkStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(LinkFont());
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text_);
}

void CHyperlinkStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Acts on the press, without waiting for the release.
        OnClick();
    }
    QWidget::mousePressEvent(event);
}
