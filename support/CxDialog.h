#pragma once
#include <QDialog>

// A dialog whose caller fills its members between construction and exec:
// the controls take the members on the first show, not in the constructor.
class CxDialog : public QDialog {
    Q_OBJECT
public:
    explicit CxDialog(QWidget* parent = nullptr);

protected:
    // Fills the controls from the members; runs once, before the first show
    // is handled.
    virtual void OnInitDialog() = 0;

    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialised = false;
};
