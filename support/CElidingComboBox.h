#pragma once
#include <QComboBox>

// A drop-down list of names that keeps the width its layout gives it: a
// chosen text too long for the field is shown cut with "…" at a character
// boundary, and the pop-up list opens as wide as its longest entry so every
// name can be read there in full.
class CElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CElidingComboBox(QWidget* parent = nullptr);

    // The text the field shows for the current entry.
    QString ShownText() const;
    // The width the pop-up list needs to show every entry whole.
    int PopupWidth() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextField() const;
};
