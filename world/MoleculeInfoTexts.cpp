// The molecule object's head-up information: its orientation and scale, which of its layers
// are on, and its compound text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "molecule/Molecule.h"
#include "world/HudLayout.h"
#include "world/HudText.h"
#include "world/MoleculeObject.h"
#include "world/RunParameters.h"
#include "world/SceneState.h"

namespace {

struct LayerLine {
    bool shown;  // the molecule has something of this layer
    bool on;
    const char* onText;
    const char* offText;
};

}  // namespace

void CMoleculeObject::AddInformationTexts() const {
    char line[kHudTextSize];
    AddHudText("-Molecule-", kMoleculeInfoX, kMoleculeInfoY);
    std::snprintf(line, sizeof line, "Rot x: %.2f  Rot y: %.2f  Rot z: %.2f",
                  static_cast<double>(std::asin(orientation.x)),
                  static_cast<double>(std::asin(orientation.y)),
                  static_cast<double>(std::asin(orientation.z)));
    AddHudText(line, kMoleculeInfoX, kMoleculeInfoY + kHudLineHeight);
    std::snprintf(line, sizeof line, "Scale x: %.2f  Scale y: %.2f  Scale z: %.2f",
                  static_cast<double>(scale.x), static_cast<double>(scale.y),
                  static_cast<double>(scale.z));
    AddHudText(line, kMoleculeInfoX, kMoleculeInfoY + 2 * kHudLineHeight);

    // The molecule layers only for what the molecule has; the probes always.
    const LayerLine layers[] = {
        {molecule->slotCount > 0, ShowBonds, "Bonds ON", "Bonds OFF"},
        {molecule->cAlphaCount > 0, ShowBackbone, "Backbone ON", "Backbone OFF"},
        {molecule->helixCount > 0, ShowHelices, "Helices ON", "Helices OFF"},
        {molecule->sheetCount > 0, ShowSheets, "Sheets ON", "Sheets OFF"},
        {molecule->waterCount > 0, ShowWater, "Water ON", "Water OFF"},
    };
    const POINT list = LayerListPosition(ScreenWidth);
    int y = list.y;
    for (const LayerLine& layer : layers) {
        if (!layer.shown)
            continue;
        AddHudText(layer.on ? layer.onText : layer.offText, list.x, y);
        y += kHudLineHeight;
    }
    y += kHudLineHeight;  // an empty line between the molecule layers and the probes
    AddHudText(ShowCoulomb ? "Coulomb ON" : "Coulomb OFF", list.x, y);
    y += kHudLineHeight;
    AddHudText(ShowVanDerWaals ? "Van der Waals ON" : "Van der Waals OFF", list.x, y);

    const std::string& compound = molecule->compound;
    for (size_t start = 0, i = 0; start < compound.size(); start += kCompoundLineLength, ++i) {
        const size_t length = std::min<size_t>(kCompoundLineLength, compound.size() - start);
        std::memcpy(line, compound.data() + start, length);
        line[length] = '\0';
        // Once the list is full every further line would be dropped as well.
        if (!AddHudText(line, kCompoundX, kCompoundY + static_cast<int>(i) * kHudLineHeight))
            break;
    }
}
