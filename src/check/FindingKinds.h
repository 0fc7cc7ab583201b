#pragma once

#include "Finding.h"

// The kinds of findings, one object each, for the checks to name.
namespace esiti::kinds {

// The file itself
extern const FindingKind NotWellFormed;
extern const FindingKind Over5MB;
extern const FindingKind UnboundPrefix;
extern const FindingKind VersionAssumed;

// ANAC's schema
extern const FindingKind WrongRoot;
extern const FindingKind WrongNamespace;
extern const FindingKind UnexpectedElement;
extern const FindingKind MissingElement;
extern const FindingKind MisplacedContent;
extern const FindingKind EntityReference;
extern const FindingKind WrongAttribute;
extern const FindingKind WrongXsiAttribute;
extern const FindingKind TooLong;
extern const FindingKind BadAmount;
extern const FindingKind BadDate;
extern const FindingKind BadInteger;
extern const FindingKind BadUri;
extern const FindingKind BadTaxCodeForm;
extern const FindingKind BadProcedure;
extern const FindingKind BadRole;
extern const FindingKind BadId;
extern const FindingKind BadValue;
extern const FindingKind UncheckedType;

// The data
extern const FindingKind Unreadable;
extern const FindingKind CigMalformed;
extern const FindingKind CigWrongCheck;
extern const FindingKind CigForm;
extern const FindingKind NoCig;
extern const FindingKind CigRepeated;
extern const FindingKind PersonCodeWrongCheck;
extern const FindingKind PersonCodeMalformed;
extern const FindingKind NumericCodeWrongCheck;
extern const FindingKind NumericCodeMalformed;
extern const FindingKind ItalianCodeAsForeignWrong;
extern const FindingKind PartyWithoutIdentifier;
extern const FindingKind ItalianCodeAsForeign;
extern const FindingKind DatesReversed;
extern const FindingKind UnlikelyYear;
extern const FindingKind UpdateBeforePublication;
extern const FindingKind UpdateShortlyBeforePublication;
extern const FindingKind PaidOverAwarded;
extern const FindingKind PaidOverTwiceAwarded;
extern const FindingKind ZeroAwardedWithWinners;
extern const FindingKind GroupingWithoutLeader;
extern const FindingKind GroupingWithSeveralLeaders;
extern const FindingKind WinnerNotParticipant;
extern const FindingKind ParticipantRepeated;
extern const FindingKind EmptySubject;
extern const FindingKind SubjectCut;
extern const FindingKind DatasetRepeated;
extern const FindingKind EscapedTwice;
extern const FindingKind UrlWithoutScheme;

// A publication: an index with its datasets, checked together
extern const FindingKind LinkWithoutFileName;
extern const FindingKind ListedDatasetNotFound;
extern const FindingKind DatasetNotListed;
extern const FindingKind PublicationYearDiffers;
extern const FindingKind PublicationPublisherDiffers;
extern const FindingKind PublicationCigRepeated;
extern const FindingKind DatasetUpdatedAfterIndex;
extern const FindingKind ListedDatasetOver5MB;

} // namespace esiti::kinds
