/*
 * Applies one parsed TSL update to every mapping entry it matches. Label text, and the background
 * colour where the entry asks for one, go to the label sender keyed by device, line and part. The
 * same values are recorded in the display state under the sending address.
 */
#include "service/tsl_router.h"

#include "link/commands.h"
#include "link/session.h"
#include "platform/text.h"
#include "service/tally.h"

namespace kx::service {

bool RouteTslUpdate(const DisplayMap& map, const TslUpdate& update, std::uint32_t from,
                    LabelSender& sender, TslDisplays& displays) {
    const std::vector<const DisplayEntry*> entries = map.Match(update);
    for (const DisplayEntry* e : entries) {
        if (update.text) {
            // The text is cut to kUmdTextMaxUnits before it is both sent and recorded, so the
            // recorded label is what the line receives.
            const std::u16string text(platform::CutUtf16(*update.text, kUmdTextMaxUnits));
            sender.Offer({e->device_ip, e->line, LabelPart::Text}, UmdTextJob{e->line, text});
            displays.SetLabel(*e, text, from);
        }
        std::optional<std::uint8_t> colour;
        if (e->tally) {
            // The colour comes from the update's text tally and the entry's own tally setting.
            colour = TallyColour(update.text_tally, *e->tally);
            sender.Offer({e->device_ip, e->line, LabelPart::BackColour},
                         LineValueJob{CMD_SET_UMD_BACK_COLOR, e->line, *colour});
        }
        // This runs for entries without a tally setting too, and then records the tally with a
        // null colour.
        displays.SetTally(*e, update.text_tally, colour, from);
    }
    return !entries.empty();
}

} // namespace kx::service
