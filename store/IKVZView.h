#pragma once
#include <cstdint>

// A pane of the document. The document calls every registered view, one
// after the other on the user-interface thread, whenever something it shows
// changes; a view reads what it needs from the document in OnUpdate.
class IKVZView {
public:
    virtual ~IKVZView() = default;
    // Once after the main window has built its panes, and again after a new
    // document.
    virtual void OnInitialUpdate() {}
    // hint: low 16 bits the action (KVZHints.h), high 16 bits a value.
    virtual void OnUpdate(IKVZView* sender, std::uint32_t hint, void* object) = 0;
};
