#pragma once

// Sets the core's article picker services to the stock's three pickers.
void RegisterArticlePickerServices();
