// Paper and envelope sizes in 1/20 point, portrait, with their tray
// procedures and 2-up scale factors. Row 0 is the default paper.
#include "texts.h"

const PaperRow PaperStats[PaperCount] = {
    {"a4", "a4", "a4tray", 16840, 11840, ".7"},
    {"lt", "letter", "lettertray", 15840, 12240, ".65"},
    {"lg", "legal", "legaltray", 20160, 12240, ".61"},
    {"ex", "executive", "executivetray", 15120, 10440, ".69"},
    {"co", "com10envelope", "com10envelopetray", 13680, 5940, ".43"},
    {"mo", "monarcenvelope", "monarcenvelopetray", 10800, 5580, ".52"},
    {"d1", "d1envelope", "d1envelopetray", 12472, 6236, ".50"},
};
