#pragma once

// The account's customer languages.
class LanguageService {
public:
    virtual ~LanguageService() = default;
};
