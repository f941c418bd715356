#pragma once
#include <QDialog>
#include <QImage>
#include <functional>

#include "support/CxWheelNotches.h"

class QLabel;
class QPushButton;
class QSpinBox;

// The pages of the prepared job seen one at a time, each drawn only when it
// is shown: a preview of any length costs one page image. Page keys, the
// wheel and the buttons turn the pages; 印刷... asks for a page range and a
// number of copies and hands them to the caller (reprinting pages jammed in
// the printer).
class CPrintPreview : public QDialog {
    Q_OBJECT
public:
    // Draws page p (1-based) on an image the size of the paper.
    using PageDrawer = std::function<void(QImage& image, int page)>;
    // Prints pages first .. last, copies times.
    using Reprint = std::function<void(int first, int last, int copies)>;
    static constexpr const char* kTitle = "印刷プレビュー";

    // paper: the page in 0.1 mm units (width, height).
    CPrintPreview(int pages, QSizeF paper, PageDrawer draw, Reprint reprint, QWidget* parent = nullptr);

    int CurrentPage() const { return m_nPage; }
    void ShowPage(int page);
    // The page as the view shows it now (drawn when first asked for).
    const QImage& PageImage();
    QPushButton* PrintButton() const { return m_btnPrint; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CPageView;
    void OnPrint();
    void UpdateControls();
    // A page key turns the page (true); the arrows left and right only when
    // they are not moving a cursor through the page number.
    bool TurnPage(int key, bool sideways);

    int m_nPages;
    int m_nPage = 1;
    QSizeF m_paper;
    PageDrawer m_draw;
    Reprint m_reprint;
    CxWheelNotches m_notches;
    CPageView* m_view;
    QSpinBox* m_spPage;
    QLabel* m_stCount;
    QPushButton* m_btnFirst;
    QPushButton* m_btnPrev;
    QPushButton* m_btnNext;
    QPushButton* m_btnLast;
    QPushButton* m_btnPrint;
};
