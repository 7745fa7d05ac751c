#pragma once
#include <filesystem>

namespace velkor {

// Whether this machine has a GPU the web view can draw with: a render node of the
// kernel's display drivers under `dossier_dri`. Without one, drawing through GL falls back
// to a software rasteriser that compiles each new shader on the CPU — more than a second
// before the first screen of a page shows — while painting without compositing is
// immediate; the window then draws that way.
bool gpu_materiel_disponible(const std::filesystem::path& dossier_dri = "/dev/dri");

} // namespace velkor
