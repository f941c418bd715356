#pragma once
#include "model/IErrorReporter.h"

#include <QString>

// Messages of the viewer: modal message boxes titled with the application
// title, with the icon the message asks for.
class CMessageBoxReporter : public IErrorReporter {
public:
    void Report(const std::string& text, Icon icon) override;

    static const QString& Title();
};
