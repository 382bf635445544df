#pragma once

// Downloads of pictures into the media folder.
class MediaServices {
public:
    virtual ~MediaServices() = default;
};
