#pragma once

#include <QLineEdit>

// The read-only result field. Qt tells assistive tools that every line edit
// is editable, read-only or not, and lets them write into it; this one is
// told to them as read-only text that can be read, selected and copied only.
class ResultField : public QLineEdit
{
    Q_OBJECT

public:
    explicit ResultField(QWidget *parent = nullptr);

    // Where character `offset` of the text is drawn, in the field's coordinates.
    QRect characterRect(int offset) const;

protected:
    void focusInEvent(QFocusEvent *event) override;
};
