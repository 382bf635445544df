#pragma once

// Hands a paid basket to the point of sale as a terminal ticket.
class TerminalService {
public:
    virtual ~TerminalService() = default;
};
