#pragma once
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedWidget;

// What to do next, told over the data pane while it has nothing to show:
// a heading and numbered steps, each with the button that runs its command.
// It covers the whole pane it is given (as a child laid over its views) and
// follows its size.
class CFirstSteps : public QWidget {
    Q_OBJECT
public:
    struct Step {
        QString text;
        QString button;            // none when empty
        std::function<void()> run;
    };

    explicit CFirstSteps(QWidget& pane);

    // A page of steps; returns its number for ShowPage.
    int AddPage(const QString& heading, const std::vector<Step>& steps);
    // Shows that page over the pane; -1 hides the steps.
    void ShowPage(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CoverPane();

    QWidget& m_pane;
    QStackedWidget* m_pages;
};
