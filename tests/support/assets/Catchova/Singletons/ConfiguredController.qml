import CatchovaTest
ConfiguredController { level: 7 }
