#include "host/description_application.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace velkor {
namespace {

std::uint32_t entier_grand_boutiste(const std::string& octets, std::size_t position) {
    std::uint32_t valeur = 0;
    for (std::size_t i = 0; i < 4; ++i)
        valeur = (valeur << 8) | static_cast<unsigned char>(octets.at(position + i));
    return valeur;
}

// The window shows the application's logo: a PNG taken from the embedded front end, so a
// logo that moves or goes away would leave the window without its icon.
TEST(DescriptionApplication, LIconeDeLaFenetreEstLeLogoEmbarque) {
    const Environnement sans_variables{
        [](std::string_view) { return std::optional<std::string>(); }};
    const auto description = construire_description(sans_variables);
    const auto& png = description.fenetre.icone_png;
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The header's width and height, square and large enough for any window list.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(entier_grand_boutiste(png, 16), entier_grand_boutiste(png, 20));
    EXPECT_GE(entier_grand_boutiste(png, 16), 128u);
}

} // namespace
} // namespace velkor
