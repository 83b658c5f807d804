Given
