#pragma once

// Portions and order tags of one product from the cloud.
class ProductDetailService {
public:
    virtual ~ProductDetailService() = default;
};
