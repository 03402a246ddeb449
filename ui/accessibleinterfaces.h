#pragma once

// Registers, once, how the windows' own widgets answer assistive technology (screen readers,
// magnifiers, voice control): LineBox as an editable text, ClickLabel as a link that can be pressed,
// BannerPicture as the text it draws. Each of those widgets calls this when it is made, so that the
// answer is known before anything asks.
void registerAccessibleInterfaces();
