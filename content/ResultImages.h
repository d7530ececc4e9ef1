#pragma once
// Pictures of the result screen: background, rank stamps, labels and digits.
#include <filesystem>

class ResultImages {
public:
    explicit ResultImages(std::filesystem::path folder);
    void WriteAll() const;

private:
    void WriteBackground() const;
    void WriteRanks() const;
    void WriteLabels() const;
    void WriteDigits() const;

    std::filesystem::path folder;
};
