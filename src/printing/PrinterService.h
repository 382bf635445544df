#pragma once

// Receipts on the configured printer.
class PrinterService {
public:
    virtual ~PrinterService() = default;
};
