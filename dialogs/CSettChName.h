#pragma once
#include <QDialog>
#include <array>
#include <string>

class QLineEdit;

// "ＣＨ名称の編集": the eight channel names of one measurement name, each
// at most 20 code-page-932 bytes. The caller fills m_strChEdit, runs the
// dialog and, on OK, takes the names back.
class CSettChName : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxBytes = 20;

    explicit CSettChName(QWidget* parent = nullptr);

    std::array<std::string, 8> m_strChEdit;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLineEdit*, 8> m_edits{};
    bool m_bInitialised = false;
};
