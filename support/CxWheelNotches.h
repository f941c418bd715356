#pragma once

// Wheel angle summed into whole notches of 120 units (an eighth of a degree
// each): a fine wheel or a touch pad sends many small steps, and only the
// notch they add up to acts, as one notch of a plain wheel does.
class CxWheelNotches {
public:
    static constexpr int kNotch = 120;

    // Adds an event's angle; returns the whole notches completed (positive
    // away from the user) and keeps the rest for the next event.
    int Add(int angle);
    // Another subject (a new measurement): no angle carries over.
    void Reset() { m_nRest = 0; }

private:
    int m_nRest = 0;
};
