#include "shared/look/Typeface.h"

#include "FontData.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx
{
const char* const kTypefaceName = "Roboto Condensed";

namespace
{
// A registered memory typeface stays findable by family name only while someone holds it; this holder
// lives until the library shuts down, so no face outlives the font engine.
struct EmbeddedFaces : juce::DeletedAtShutdown
{
    EmbeddedFaces()
        : regular(juce::Typeface::createSystemTypefaceFor(FontData::RobotoCondensedRegular_ttf,
                                                          (size_t)FontData::RobotoCondensedRegular_ttfSize)),
          bold(juce::Typeface::createSystemTypefaceFor(FontData::RobotoCondensedBold_ttf,
                                                       (size_t)FontData::RobotoCondensedBold_ttfSize))
    {
    }
    ~EmbeddedFaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr regular, bold;
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL_INLINE(EmbeddedFaces)
};
} // namespace

void useEmbeddedTypeface()
{
    JUCE_ASSERT_MESSAGE_THREAD
    EmbeddedFaces::getInstance();
    // Bold and plain are picked by style within the family, so both faces are used as designed.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName(kTypefaceName);
}
} // namespace qx
