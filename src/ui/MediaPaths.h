#pragma once

// The paths of the application's assets.
class MediaPaths {
public:
    virtual ~MediaPaths() = default;
};
