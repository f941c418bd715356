#pragma once
#include "support/CxDialog.h"

#include <array>
#include <string>

class QLineEdit;

// "ＣＨ名称の編集": the eight channel names of one measurement name, each
// at most 20 code-page-932 bytes. The caller fills m_strChEdit, runs the
// dialog and, on OK, takes the names back.
class CSettChName : public CxDialog {
    Q_OBJECT
public:
    static constexpr int kMaxBytes = 20;

    explicit CSettChName(QWidget* parent = nullptr);

    std::array<std::string, 8> m_strChEdit;

    void accept() override;

private:
    void OnInitDialog() override;

    std::array<QLineEdit*, 8> m_edits{};
};
