/*
 * Installs itself as the error reporter when constructed and puts the previous one back when
 * destroyed, so nested spies must end in reverse order of their creation.
 */
#pragma once
#include <string>
#include <vector>

#include "model/IErrorReporter.h"

// Collects what is reported while it lives.
class ReporterSpy : public IErrorReporter {
public:
    struct Entry {
        std::string text;
        Icon icon;
    };
    ReporterSpy() : m_previous(SetErrorReporter(this)) {}
    ~ReporterSpy() override { SetErrorReporter(m_previous); }
    void Report(const std::string& text, Icon icon) override { entries.push_back({text, icon}); }

    std::vector<Entry> entries;

private:
    IErrorReporter* m_previous;
};
