#pragma once
// Reactive streams in one include.
#include "engine/async/RxObservable.h"
#include "engine/async/RxStreams.h"
#include "engine/async/RxSubject.h"
#include "engine/async/RxSubscription.h"
