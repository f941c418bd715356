#pragma once
#include <memory>
#include <stdexcept>
#include <utility>

// Where an element kept in a file lies, and how it is read from there.
template <class TYPE>
class TTElementSource {
public:
    virtual ~TTElementSource() = default;
    // The element without its bulk: enough for its key.
    virtual const TYPE& Header() const = 0;
    // The element read whole; nullptr when it cannot be read (the source
    // has told the user why).
    virtual std::shared_ptr<TYPE> Read() const = 0;
};

// How TTKeyArray holds an element that is shared: one object for every copy
// of the array and for whoever took it with Share(). A shared object never
// changes: the first Edit() through one holder gives that holder an object
// of its own, so copying a store of measurements copies no rows and a shown
// measurement stays as it was shown.
//
// An element kept in a file (a source) is read when it is first shared and
// held only while someone holds it: a store of years stays in its file, and
// every holder meanwhile gets the same object. What the slot holds (its
// state) is itself shared by the copies, so an element read through one copy
// is the one every copy hands out, and an element that was saved is found
// in its new place by every copy.
template <class TYPE>
class TTSharedSlot {
public:
    using Source = TTElementSource<TYPE>;

    TTSharedSlot() : TTSharedSlot(TYPE()) {}
    explicit TTSharedSlot(TYPE element) : m_state(std::make_shared<State>())
    {
        m_state->held = std::make_shared<TYPE>(std::move(element));
    }
    explicit TTSharedSlot(std::shared_ptr<const Source> source) : m_state(std::make_shared<State>())
    {
        m_state->source = std::move(source);
    }

    // The element's key fields; never reads.
    const TYPE& Header() const { return m_state->held ? *m_state->held : m_state->source->Header(); }

    // The element, read from its source when nobody holds it; nullptr when
    // it cannot be read.
    std::shared_ptr<const TYPE> Share() const
    {
        State& state = *m_state;
        if (state.held)
            return state.held;
        if (std::shared_ptr<TYPE> loaded = state.loaded.lock())
            return loaded;
        std::shared_ptr<TYPE> loaded = state.source->Read();
        state.loaded = loaded;
        return loaded;
    }

    // The element as this holder's own, to change. Throws std::runtime_error
    // when it cannot be read.
    TYPE& Edit()
    {
        if (m_state->held && m_state.use_count() == 1 && m_state->held.use_count() == 1)
            return *m_state->held;
        const std::shared_ptr<const TYPE> current = Share();
        if (!current)
            throw std::runtime_error("the element cannot be read");
        TTSharedSlot own(*current);
        m_state = std::move(own.m_state);
        return *m_state->held;
    }

    // Where the element lies in a file; nullptr while it is held in memory
    // only (new or changed since it was read or saved).
    const Source* GetSource() const { return m_state->held ? nullptr : m_state->source.get(); }
    // The element now lies at source (it was just saved there): memory no
    // longer keeps it for the slot, only for whoever holds it.
    void Stored(std::shared_ptr<const Source> source) const
    {
        State& state = *m_state;
        if (state.held) {
            state.loaded = state.held;
            state.held.reset();
        }
        state.source = std::move(source);
    }

    // The same content, shared: a copy of this slot that nobody edited.
    bool SameAs(const TTSharedSlot& other) const { return m_state == other.m_state; }
    // What stays the same for this content while it lives, however often it
    // is read again or saved elsewhere; a change makes a new one.
    std::weak_ptr<const void> Identity() const { return m_state; }

private:
    struct State {
        std::shared_ptr<TYPE> held;          // kept in memory for itself
        std::weak_ptr<TYPE> loaded;          // read from source, while held by others
        std::shared_ptr<const Source> source;
    };

    std::shared_ptr<State> m_state;
};
