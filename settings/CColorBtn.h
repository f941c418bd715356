#pragma once
#include <QColor>
#include <QPushButton>

// A push button showing a colour swatch and a small drop-down arrow; a click
// opens the shared palette popup, and a colour chosen there becomes the
// button's colour and is announced with ColorChosen().
class CColorBtn : public QPushButton {
    Q_OBJECT
public:
    explicit CColorBtn(QWidget* parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void ColorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();

    QColor m_color = Qt::white;
};
