#pragma once

// Chooses Qt's platform, before the application is made, where the one Qt
// would take by itself cannot give the user the whole program. Leaves a
// choice the user made (QT_QPA_PLATFORM) alone.
void ChoosePlatform();
