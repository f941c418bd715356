#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

class CPictureEx;
class QLabel;
class QProgressBar;

// A modeless information popup with an animation, two texts and two progress
// bars. It shows itself on construction, centred on its owner (or on the
// screen), and after every change lets pending events through so that it is
// painted while the caller keeps the user-interface thread busy.
class CxInformationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMargin = 10;
    static constexpr int kProgressGap = 5;

    explicit CxInformationDlg(const QString& firstText, QWidget* owner = nullptr, const QString& caption = {});
    ~CxInformationDlg() override;

    void SetFirstText(const QString& text);
    void SetSecondText(const QString& text);
    // Shows progress bar 0 or 1 with that range; SetProgress moves it.
    void ShowProgress(int bar, int minimum, int maximum);
    void SetProgress(int bar, int position);

    QString FirstText() const { return m_firstText; }
    QString SecondText() const { return m_secondText; }
    QProgressBar* ProgressBar(int bar) const { return m_progress.at(static_cast<std::size_t>(bar)); }

private:
    void LayOut();
    void CentreOnOwner();
    int LeftMargin() const;

    QPointer<QWidget> m_owner;
    QString m_firstText;
    QString m_secondText;
    CPictureEx* m_animation;
    QLabel* m_first;
    QLabel* m_second;
    std::array<QProgressBar*, 2> m_progress{};
    int m_progressHeight;
    bool m_disabledOwner = false;
};
