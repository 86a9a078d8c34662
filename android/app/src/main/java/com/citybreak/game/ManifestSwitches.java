package com.citybreak.game;

import android.os.Bundle;

/**
 * Where no remote config is linked: the switches the manifest gives as "citybreak.switch.NAME"
 * meta-data; any other switch is unknown, and the activity answers the game's fixed fallback.
 */
final class ManifestSwitches implements FeatureSwitches {
    private final Bundle metaData;

    ManifestSwitches(Bundle metaData) {
        this.metaData = metaData != null ? metaData : new Bundle();
    }

    @Override
    public String get(String name) {
        Object v = metaData.get("citybreak.switch." + name);
        return v != null ? v.toString() : null;
    }
}
