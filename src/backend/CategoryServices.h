#pragma once

// Categories with their products from the cloud.
class CategoryServices {
public:
    virtual ~CategoryServices() = default;
};
