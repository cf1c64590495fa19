// What the plug-in's detector sees, made here independently of it: the
// nearest-neighbour scan image of a picture, stood upright, grey and
// equalised, and OpenCV's cascade on it with the settings that "Sensitivity"
// and "Scan Resolution" give (at the default "Min Face Size" 0.3).
//
// For the host test program: it links OpenCV.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "tests/common/TestPictures.h"

namespace reference_detection {

constexpr char kCascadePath[] = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

struct Reference {
    int scanWidth = 0;
    int scanHeight = 0;
    std::vector<cv::Rect> faces;  // in scan pixels, y down; empty when the cascade can't be loaded
};

inline Reference DetectLikeThePlugin(const test_pictures::Picture& picture, float sensitivity,
                                     float scanResolution = 0.5f)
{
    const float scale = scanResolution * 0.45f + 0.15f;
    Reference reference;
    reference.scanWidth = std::max(64, static_cast<int>(static_cast<float>(picture.width) * scale));
    reference.scanHeight = std::max(64, static_cast<int>(static_cast<float>(picture.height) * scale));

    cv::Mat upright(reference.scanHeight, reference.scanWidth, CV_8UC4);
    for (int j = 0; j < reference.scanHeight; ++j) {
        const auto sy = std::min<std::uint32_t>(
            picture.height - 1, static_cast<std::uint32_t>(static_cast<float>(j) /
                                                           static_cast<float>(reference.scanHeight) *
                                                           static_cast<float>(picture.height)));
        for (int k = 0; k < reference.scanWidth; ++k) {
            const auto sx = std::min<std::uint32_t>(
                picture.width - 1, static_cast<std::uint32_t>(static_cast<float>(k) /
                                                              static_cast<float>(reference.scanWidth) *
                                                              static_cast<float>(picture.width)));
            std::copy_n(picture.At(sx, sy), 4, upright.ptr<std::uint8_t>(reference.scanHeight - 1 - j) + k * 4);
        }
    }
    cv::Mat grey;
    cv::cvtColor(upright, grey, cv::COLOR_RGBA2GRAY);
    cv::equalizeHist(grey, grey);

    cv::CascadeClassifier cascade;
    if (!cascade.load(kCascadePath))
        return reference;
    const double scaleFactor = 1.2 - 0.15 * static_cast<double>(sensitivity);
    const int minNeighbours = std::max(1, 6 - static_cast<int>(sensitivity * 5.0f));
    const int minSize =
        std::max(15, static_cast<int>(static_cast<float>(reference.scanWidth) * (0.3f * 0.18f + 0.02f)));
    cascade.detectMultiScale(grey, reference.faces, scaleFactor, minNeighbours, cv::CASCADE_SCALE_IMAGE,
                             cv::Size(minSize, minSize), cv::Size(0, 0));
    return reference;
}

}  // namespace reference_detection
