/*
 * Checks that the three version parts joined with dots give back the version string exactly, so
 * parts and text cannot disagree.
 */
#include "commun/identite.hpp"

#include <gtest/gtest.h>
#include <string>

namespace velkor {
namespace {

TEST(Identite, LesPartiesRecomposentLaVersion) {
    const auto recomposee = std::to_string(identite::partie_version(0)) + "." +
                            std::to_string(identite::partie_version(1)) + "." +
                            std::to_string(identite::partie_version(2));
    EXPECT_EQ(recomposee, identite::version);
}

} // namespace
} // namespace velkor
