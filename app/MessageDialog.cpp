#include "MessageDialog.h"

#include "UseAccessibleInterface.h"

#include <QAccessibleWidget>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace {

// To assistive tools the box is an alert, as a QMessageBox is: a screen
// reader reads its title and its text as it comes up.
class AlertAccessible : public QAccessibleWidget
{
public:
    explicit AlertAccessible(MessageDialog *box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {}

    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const MessageDialog *>(widget());
        if (t == QAccessible::Name) {
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? box->windowTitle() : name;
        }
        if (t == QAccessible::Value)
            return box->text();
        return QAccessibleWidget::text(t);
    }
};

QStyle::StandardPixmap pixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_CustomBase;
    }
}

// The width a window manager's title bar needs for `title`. It draws the
// title in a font of its own, bold and often larger, beside the window's
// icon and up to four buttons, each about as wide as the bar is high, with
// some padding. A client cannot know that font: room for the title a
// quarter wider than in the box's bold font, and six squares.
int titleBarWidth(const QWidget &box, const QString &title)
{
    if (title.isEmpty())
        return 0;
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int square = metrics.height() + 8;
    return metrics.horizontalAdvance(title) * 5 / 4 + 6 * square;
}

} // namespace

MessageDialog::MessageDialog(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
    : QDialog(parent)
    , shownIcon(icon)
{
    UseAccessibleInterface<MessageDialog, AlertAccessible>();
    setWindowTitle(title);
    setModal(true);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    if (icon != QMessageBox::NoIcon) {
        auto *picture = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()->standardIcon(pixmapOf(icon), nullptr, this).pixmap(size, size));
        picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        grid->addWidget(picture, 0, 0, Qt::AlignTop);
    }
    label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(
        Qt::TextInteractionFlags(style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    grid->addWidget(label, 0, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    ok = buttons->button(QDialogButtonBox::Ok);
    static_cast<QPushButton *>(ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // Wide enough for the title, up to the screen's width; the text's lines
    // as written (a long one wraps at half the screen).
    const QRect screen = (parent ? parent->screen() : this->screen())->availableGeometry();
    if (label->sizeHint().width() > screen.width() / 2) {
        label->setWordWrap(true);
        label->setMinimumWidth(screen.width() / 2);
    }
    // A row of nothing as wide as the title needs, under the rest.
    const QMargins margins = grid->contentsMargins();
    const int wanted = std::min(titleBarWidth(*this, title), screen.width()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(std::max(wanted, 0), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 0, 1, 2);
}

QString MessageDialog::text() const
{
    return label->text();
}
