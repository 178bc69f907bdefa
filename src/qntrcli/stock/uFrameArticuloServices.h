#pragma once

// Sets the core's article frame factory to TfrmArticulo.
void RegisterArticleFrameServices();
