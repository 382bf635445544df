#pragma once

// Adding, updating, deleting, clearing and sending the basket.
class BasketService {
public:
    virtual ~BasketService() = default;
};
