#pragma once

// Lets the line dialogs of the voucher libraries embed the article frame.
void RegisterArticleFrameServices();
