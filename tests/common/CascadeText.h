// Cascade files made by the tests and the benchmark: a Haar cascade of one
// stage, 24 x 24, in OpenCV's storage XML.
#pragma once

#include <string>

namespace cascade_text {

// trees: the stage's weak classifiers, each an element
// "<_><internalNodes>...</internalNodes><leafValues>...</leafValues></_>";
// features: the feature list's elements, each "<_><rects>...</rects></_>".
inline std::string OneStageHaarCascade(const std::string& trees, const std::string& features,
                                       const std::string& stageThreshold)
{
    return "<?xml version=\"1.0\"?>\n<opencv_storage>\n<cascade>\n<stageType>BOOST</stageType>\n"
           "<featureType>HAAR</featureType>\n<height>24</height>\n<width>24</width>\n"
           "<featureParams><maxCatCount>0</maxCatCount></featureParams>\n<stages>\n<_><stageThreshold>" +
           stageThreshold + "</stageThreshold><weakClassifiers>\n" + trees + "</weakClassifiers></_>\n</stages>\n" +
           "<features>\n" + features + "</features>\n</cascade>\n</opencv_storage>\n";
}

}  // namespace cascade_text
