#pragma once
#include <QColor>
#include <QDialog>

// The palette popup of a colour button: twenty colour cells (5101-5120) and
// "その他の色..." (5121), which opens the colour chooser at the button's
// colour. It opens under its button (above it near the bottom of the
// screen), holds the mouse while open, and closes with Cancel on a click
// outside it. On OK, ChosenCell() is the chosen palette cell.
class CColorBtnDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstCellId = 5101;
    static constexpr int kOtherId = 5121;

    CColorBtnDlg(QWidget* owner, const QColor& current);

    int ChosenCell() const { return m_nChosen; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    void OnSelectColor(int id);
    void OnOther();
    void PlaceAtOwner();
    void CaptureMouse();
    void ReleaseMouse();
    void ForwardToChild(QMouseEvent* event);

    QWidget* m_pOwner;
    QColor m_current;
    int m_nChosen = -1;
    bool m_bCaptured = false;
};
