// Paper and envelope sizes in 1/20 point, portrait, with their tray
// procedures and 2-up scale factors, and the media the document asks for.
// Row 0 is the paper when the system names none of these.
#include "texts.h"

const PaperRow PaperStats[PaperCount] = {
    {"a4", "a4", "a4tray", 16840, 11840, ".7", 842, 595, "A4", "a4"},
    {"lt", "letter", "lettertray", 15840, 12240, ".65", 792, 612, "Letter", "letter"},
    {"lg", "legal", "legaltray", 20160, 12240, ".61", 1008, 612, "Legal", "legal"},
    {"ex", "executive", "executivetray", 15120, 10440, ".69", 756, 522, "Executive", "executive"},
    {"co", "com10envelope", "com10envelopetray", 13680, 5940, ".43", 684, 297, "Env10", "Comm10"},
    {"mo", "monarcenvelope", "monarcenvelopetray", 10800, 5580, ".52", 540, 279, "EnvMonarch", "Monarch"},
    {"d1", "d1envelope", "d1envelopetray", 12472, 6236, ".50", 624, 312, "EnvDL", "DL"},
};
