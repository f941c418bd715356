#pragma once
#include <QString>
#include <QWidget>

// One line of text that keeps the width its layout gives it: a text too long
// for it is shown cut with "…" at a character boundary, and whole in its
// tool tip. A long text never widens the window it lies in.
class CElidingLabel : public QWidget {
    Q_OBJECT
public:
    explicit CElidingLabel(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // The text as drawn at the present width.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateToolTip();

    QString m_text;
};
